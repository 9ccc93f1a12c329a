#include "online/account/AccountServices.h"

namespace Vexalo::Orvena::Viza {

AccountServices& accountServices()
{
    static AccountServices services;
    return services;
}

} // namespace Vexalo::Orvena::Viza
