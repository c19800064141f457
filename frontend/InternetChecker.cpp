#include "frontend/InternetChecker.h"

#include "ads/PlayerData.h"
#include "core/TimeData.h"
#include "platform/log/Log.h"
#include "frontend/UISupport.h"
#include "frontend/menus/HomeUI.h"
#include "platform/sdk/Device.h"
#include "services/RemoteData.h"

namespace {
constexpr const char* kLog = "connection";
}

// Both outcomes are logged as the check's result, not as failures: an offline player is a
// normal case, and the line in every battle's start would otherwise read as an error.
void InternetChecker::CheckConnection() {
    if (IsCheckInternetConnect()) {
        platform::Log::Warning(kLog, "No Internet connection.");
        ShowPopup();
    } else {
        platform::Log::Info(kLog, "Has Internet connection.");
    }
}

bool InternetChecker::IsCheckInternetConnect() {
    const double now = TimeData::Now();
    if (platform::Device::Current().IsNetworkReachable() || !RemoteData::CheckInternet_Enable) return false;
    return now - _nextTime >= 0 && PlayerData::UserDay() >= RemoteData::CheckInternet_UserDay;
}

void InternetChecker::ShowPopup() {
    SetNextTime();
    UISupport::CreatePopup<NoInternetConnectionV2>("popup");
}

void InternetChecker::SetNextTime() { _nextTime = TimeData::Now() + RemoteData::CheckInternet_WaitTime; }
