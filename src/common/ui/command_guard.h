#pragma once
// Runs a command's body and shows any error it raises in a critical message
// box, so that a failing command never ends the program. Qt does not carry
// exceptions through signal emission, so every command slot goes through here.

#include <functional>

void runCommand(const std::function<void()> &body);

// Shows the text of the exception in flight; call only from a catch block.
void reportCurrentException();
