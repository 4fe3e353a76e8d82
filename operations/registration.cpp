#include "registration.h"

#include "operations/admsched.h"
#include "operations/ldap.h"
#include "operations/license.h"
#include "operations/options.h"
#include "operations/profiles.h"
#include "operations/scripts.h"
#include "operations/stagent.h"

namespace korv {

void registeroperations()
{
    // Server configuration windows and their dialogs.
    registerscripts();
    registeradmsched();
    registeroptions();
    registerstagent();
    registerlicense();
    registerldap();
    registerprofiles();
}

} // namespace korv
