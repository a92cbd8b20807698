#include "cli/cli.h"

namespace telvanta::cli {

void addCalcCommands(QList<Command> &commands)
{
    Q_UNUSED(commands)
}

} // namespace telvanta::cli
