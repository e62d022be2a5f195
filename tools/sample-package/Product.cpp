#include "tools/sample-package/Roles.h"
#include "tools/sample-package/System.h"

int RunProduct() {
    WaitUntilStopped();
    return 0;
}
