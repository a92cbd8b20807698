#include "store/process_state.h"

namespace telvanta::store {

ProcessState::ProcessState(ProgramFolder folder)
    : m_folder(std::move(folder))
{
}

} // namespace telvanta::store
