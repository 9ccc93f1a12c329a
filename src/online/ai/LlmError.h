#pragma once
#include <QMetaType>

namespace Vexalo::Orvena::Llm {

// Why a request to the LLM server failed.
// ResponseTooLong: the answer passed the client's size limit and was cut there; Redirected: the
// server answered with a redirect, which is never followed. The rest name the cause so that the
// user is not sent to check a setting that is right: ServerError, an HTTP 5xx (its status goes
// with it); KeyRefused, HTTP 401 or 403; Unreachable, nothing answers at the address or its name
// is not found; UnreadableResponse, an answer came but could not be read as one.
enum class Error {
    InvalidUrl = 0,
    InsecureUrl = 1,
    RequestFailed = 2,
    Timeout = 3,
    EmptyResponse = 4,
    ResponseTooLong = 5,
    Redirected = 6,
    ServerError = 7,
    KeyRefused = 8,
    Unreachable = 9,
    UnreadableResponse = 10
};

} // namespace Vexalo::Orvena::Llm

Q_DECLARE_METATYPE(Vexalo::Orvena::Llm::Error)
