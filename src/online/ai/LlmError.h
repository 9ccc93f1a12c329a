#pragma once
#include <QMetaType>

namespace Vexalo::Orvena::Llm {

// Why a request to the LLM server failed.
enum class Error { InvalidUrl = 0, InsecureUrl = 1, RequestFailed = 2, Timeout = 3, EmptyResponse = 4 };

} // namespace Vexalo::Orvena::Llm

Q_DECLARE_METATYPE(Vexalo::Orvena::Llm::Error)
