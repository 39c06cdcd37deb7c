#pragma once
// Registers the menu's behaviour classes (save slots, main menu, language and sound switches).

namespace kap {

void RegisterMenuClasses();

} // namespace kap
