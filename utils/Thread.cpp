#include "utils/Thread.h"

#include "platform/TextCodec.h"
#include "utils/DebugLog.h"

#include <cxxabi.h>
#include <exception>

// What both systems share; creating the thread, holding it at its start gate and joining it are the system's
// part (linux/, windows/).
namespace Utils {

void* Thread::CallBack(void* parameter) {
    auto* self = static_cast<Thread*>(parameter);
    if (!self->passGate())
        return nullptr;
    UTILS_LOG(L"THREAD BEGIN\r\n");
    try {
        self->m_Body(self->m_Argument);
    } catch (const abi::__forced_unwind&) {
        throw; // thread cancellation must unwind to its end
    } catch (const std::exception& error) {
        UTILS_LOG(L"THREAD EXCEPTION: %ls\r\n", Platform::FromNativeText(error.what()).c_str());
    } catch (...) {
        UTILS_LOG(L"THREAD EXCEPTION\r\n");
    }
    UTILS_LOG(L"THREAD END\r\n");
    return nullptr;
}

} // namespace Utils
