/*
 * Answers "SequenceLabel" itself; every other name goes to CLabelUI.
 */
#include "ui/SequenceLabelUI.h"

namespace UiLib {

CControlUI* CSequenceLabelUI::GetInterface(std::wstring_view name) {
    return name == L"SequenceLabel" ? this : CLabelUI::GetInterface(name);
}

} // namespace UiLib
