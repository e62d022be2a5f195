#include "utils/Stopwatch.h"

namespace Utils {

void Stopwatch::Start() {
    m_StartTick = TickCount();
    m_Running = true;
}

float Stopwatch::Elapsed() const {
    if (!m_Running)
        return 0.0f;
    uint32_t elapsed = TickCount() - m_StartTick; // unsigned difference survives the wrap
    return static_cast<float>(elapsed) / 1000.0f;
}

} // namespace Utils
