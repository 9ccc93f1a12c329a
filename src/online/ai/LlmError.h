#pragma once
#include <QMetaType>

namespace Vexalo::Orvena::Llm {

// Why a request to the LLM server failed.
// ResponseTooLong: the answer passed the client's size limit and was cut there; Redirected: the
// server answered with a redirect, which is never followed.
enum class Error {
    InvalidUrl = 0,
    InsecureUrl = 1,
    RequestFailed = 2,
    Timeout = 3,
    EmptyResponse = 4,
    ResponseTooLong = 5,
    Redirected = 6
};

} // namespace Vexalo::Orvena::Llm

Q_DECLARE_METATYPE(Vexalo::Orvena::Llm::Error)
