#pragma once

#include "ui/SequenceControl.h"
#include "uilib/controls/LabelUI.h"

namespace UiLib {

// A label whose background plays a numbered sequence of pictures (layout element "SequenceLabel"),
// once through unless told otherwise.
class CSequenceLabelUI : public SequenceControl<CLabelUI> {
public:
    CSequenceLabelUI() : SequenceControl(false, 30) {}

    std::wstring GetClass() const override { return L"SequenceLabel"; }
    CControlUI* GetInterface(std::wstring_view name) override;
};

} // namespace UiLib
