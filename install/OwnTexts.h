#pragma once

#include <string>

// The installer's own texts for the interface-text numbers it shows in messages, for when no
// language file gives one (the shipped skin has none, and the silent mode loads none): without them
// the user would be refused without a reason. Empty for any other number.
std::wstring InstallerOwnText(int id);
