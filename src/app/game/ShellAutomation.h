#pragma once
// Automation ops of the shell: {"op":"tips"} and {"op":"language"}.
namespace corvel {

void RegisterShellAutomation();

}  // namespace corvel
