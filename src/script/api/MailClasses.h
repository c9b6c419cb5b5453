// Between the message classes (ApiMailClasses.cpp) and the POP3 client (ApiPop3.cpp).
#pragma once

#include "script/api/ApiParts.h"

namespace orv::scriptapi {

// Fills the script TIdMessage `message` from the raw text of a received message (replacing
// what it held). Raises for nil or for an object that is not a TIdMessage.
void loadMessage(const ScriptRegistry& r, const Value& message, const QByteArray& raw);

// Registers TIdMessageClient and TIdPOP3 (the message classes must be registered first).
void registerPop3(ScriptRegistry& r);

} // namespace orv::scriptapi
