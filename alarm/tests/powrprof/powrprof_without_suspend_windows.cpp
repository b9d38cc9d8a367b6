// SPDX-License-Identifier: MIT
// A POWRPROF.dll that loads but has no SetSuspendState, as on a system whose power management
// library lacks it.
#include <windows.h>

extern "C" __declspec(dllexport) BOOLEAN WINAPI IsPwrHibernateAllowed() { return FALSE; }
