#pragma once

namespace Vexalo::Orvena::Framework {

// Makes the script objects' pointer and list types known to the meta-type system, so that
// properties, results and arguments of those types reach scripts as the wrapped objects and as
// arrays of them. Once per process; every script context asks for it.
void registerScriptTypes();

} // namespace Vexalo::Orvena::Framework
