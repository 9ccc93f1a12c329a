#!/usr/bin/env python3
"""The request check on made-up sources: what it lets through and what it reports."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_requests  # noqa: E402


class RequestCheckTest(unittest.TestCase):
    def reported(self, text):
        return check_requests.problems_in("src/x/X.cpp", text)

    def test_every_way_of_sending_around_the_bounded_request_is_reported(self):
        cases = {
            "a pointer": "void f(QNetworkAccessManager* network) { auto* r = network->get(request); }",
            "a QPointer": "QPointer<QNetworkAccessManager> manager;\nvoid f() { manager->post(request, body); }",
            "a value": "QNetworkAccessManager nam;\nvoid f() { nam.put(request, body); }",
            "a smart pointer": "std::unique_ptr<QNetworkAccessManager> net;\nvoid f() { net->head(request); }",
            "a function": "QNetworkAccessManager* networkManager() const;\n"
                          "void f() { networkManager()->sendCustomRequest(r, \"DELETE\"); }",
            "the class": "auto send = &QNetworkAccessManager::deleteResource;\nQNetworkAccessManager::get(r);",
            "a reply": "void f(QNetworkReply* reply) { reply->readAll(); }",
        }
        for what, text in cases.items():
            with self.subTest(what):
                self.assertTrue(self.reported(text), what)

    def test_passing_a_manager_on_and_the_bounded_request_are_let_through(self):
        text = ("// QNetworkReply in a comment, network->get( in a comment\n"
                "const char* s = \"QNetworkReply\";\n"
                "Foo::Foo(QNetworkAccessManager* network) : d(network) {}\n"
                "void f(QNetworkAccessManager* network) { Http::Request::get(network, request, {}); }\n"
                "void g() { settings.get(key); }\n")
        self.assertEqual(self.reported(text), [])


if __name__ == "__main__":
    unittest.main()
