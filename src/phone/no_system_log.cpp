// The desktop's device library has no system log: its hosts read the runtime's debug log.
#include "phone/system_log.h"

namespace phone {

void writeSystemLog(std::string_view) {}

}  // namespace phone
