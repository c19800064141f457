#pragma once
// InternetChecker: the connectivity check the menus, the battle's start and its way home and the
// advert path run. An offline player past the configured user day is shown the no-connection
// popup, at most once per CheckInternet_WaitTime seconds within one run (the cool-down is not
// stored).
struct InternetChecker {
    static constexpr const char* kPopup = "Data/popup/NoInternetConnectionV2";

    // Device seconds since 1970 before which the popup does not show again; 0 at start.
    static inline double _nextTime = 0;

    // Offline and due: logs "No Internet connection." and shows the popup; otherwise logs "Has
    // Internet connection.".
    static void CheckConnection();
    // Offline (the device reports no network), the check enabled remotely, the cool-down over
    // and the player's user day at least CheckInternet_UserDay.
    static bool IsCheckInternetConnect();
    static void ShowPopup();
    static void SetNextTime();

    static void ResetForTests() { _nextTime = 0; }
};
