// Scene-calling commands: they hand control to another screen; the script
// goes on with the next line once the map is current again.

#include "script/LGD_ScripterCommands.h"

void CallSaveScreen(TKelgBaseScripter& scripter, TKelgScriptData& /*frame*/, const TKelEventScriptLine& /*line*/) {
  scripter.Services().Host.CallSaveScreen();
}
