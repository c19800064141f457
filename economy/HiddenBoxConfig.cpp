#include "economy/HiddenBoxConfig.h"

#include "platform/prefs/Prefs.h"

int HiddenBoxConfig::Key() { return platform::Prefs::GetInt(HIDDEN_BOX_KEY, 0); }
void HiddenBoxConfig::SetKey(int value) { platform::Prefs::SetInt(HIDDEN_BOX_KEY, value); }

void HiddenBoxConfig::AddKey(int val, Callback<bool> onCompleted) {
    SetKey(Key() + val);
    onCompleted.Invoke(true);
}
