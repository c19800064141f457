#pragma once
// AnalyticHelper: the analytics facade of the advert funnel (rewarded, interstitial, banner
// and app-open steps, display times, impression reports). Events wait in a queue of at most 50
// until the remote services are ready (ServicesBootstrap); the queue goes out, in order, with
// the next event logged after that.
//
// Per advert step it keeps a persistent counter, "videoads_" + step and "fullads_" + step.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/LogRewarded.h"
#include "services/AnalyticsQueue.h"

// Event names numbered from 0; only ad_impression is sent.
enum class FIRE_EVENT {
    Start, Play, Continue, Finish, Button_Menu, Button_FreeVideo, Button_Share, Button_Tips, Button_Replay,
    Button_DailyReward, Button_Shop, Button_Settings, Button_Rate_Us, Button_Remove_Ads, Wrong_Play,
    Wrong_Play_Fixed, First_Open_Game, DailyReward_1, DailyReward_2, DailyReward_3, DailyReward_4, DailyReward_5,
    Change_Language, Change_Theme, Change_Ball, VideoNoneSkipable_Attempt, VideoNoneSkipable_Play,
    VideoNoneSkipable_Finish, VideoNoneSkipable_Loaded, VideoNoneSkipable_LoadFailed, VideoSkipable_Attempt,
    VideoSkipable_Play, VideoSkipable_Finish, PreviewSong, Facebook_Login, Facebook_Share, Twitter_Share,
    Friend_Rank_View, Global_Rank_View, Notifications_Click, Join_Easter_Event, Change_Adn, FreeVideo_AutoOpen,
    FreeVideo_Click_Normal, FreeVideo_Click_Force, BannerAds_Show, BannerAds_Loaded, BannerAds_LoadFailed,
    LocalSong_Click, LocalSong_AskPermission, LocalSong_RequestPermission, LocalSong_PermissionDenied,
    LocalSong_FileSelector, LocalSong_SelectFile, LocalSong_ConfirmFile, LocalSong_AddedFile, LocalSong_SongClick,
    LocalSong_SongPlay, LocalSong_Remove, ad_impression, ad_impression_ama, AB_test_join,
};

// The queue, LogEvent and FireString come from AnalyticHelperQueue.
struct AnalyticHelper : AnalyticHelperQueue {
    static void FireEvent(FIRE_EVENT type, const std::optional<AnalyticParams>& data = std::nullopt);
    static AnalyticParams GetDefaultParam() { return {}; }
    static const char* Name(FIRE_EVENT type);

    // "videoads_" + state with location, accumulated_count, connection, reward, mediation.
    static void VideoAds(AD_STATE state, LogRewarded rewardType);
    // "fullads_" + state with location, accumulated_count, connection, screen, mediation.
    static void FullAds(AD_STATE state);
    // "bannerads_" + state with mediation.
    static void BannerAds(AD_STATE state);
    // "ads_time" with ads_type and time (seconds).
    static void AdsTime(std::string_view adsType, float seconds);

    static void ResetForTests();

private:
    static int NextCount(const std::string& key);
};
