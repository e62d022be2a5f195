#pragma once

#include "ui/SequenceAnimation.h"

#include <cstdint>
#include <string>

namespace UiLib {

// A control of class `Base` whose background plays a numbered sequence of pictures: the layout
// attributes, the timer ticks and the accessors the sequence label and the sequence button share.
template <typename Base> class SequenceControl : public Base {
public:
    ~SequenceControl() override { m_Animation.KillTimer(*this); }

    void DoInit() override { m_Animation.Init(*this); }
    void DoEvent(ControlEvent& event) override {
        Base::DoEvent(event);
        m_Animation.OnEvent(*this, event);
    }
    void SetAttribute(const std::wstring& name, const std::wstring& value) override {
        if (!m_Animation.SetAttribute(name, value))
            Base::SetAttribute(name, value);
    }

    // A printf pattern with one integer placeholder, such as "res\mainWnd\installBtnAnimate\%.3d.png".
    void SetSequenceImage(const std::wstring& pattern) { m_Animation.SetPattern(pattern); }
    const std::wstring& GetSequenceImage() const { return m_Animation.GetPattern(); }
    void SetSequenceCount(std::uint32_t count) { m_Animation.SetCount(count); }
    std::uint32_t GetSequenceCount() const { return m_Animation.GetCount(); }
    // Milliseconds between frames.
    void SetSequenceSpan(std::int32_t span) { m_Animation.SetSpan(span); }
    std::int32_t GetSequenceSpan() const { return m_Animation.GetSpan(); }

    // Plays from frame 0. The owner stops the sequence by killing kSequenceTimerId on the control.
    void Start() { m_Animation.Start(*this); }

protected:
    SequenceControl(bool pingPong, std::int32_t span) : m_Animation(pingPong, span) {}

private:
    SequenceAnimation m_Animation;
};

} // namespace UiLib
