# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    AdController.cpp
    Appraise.cpp
    AttributionScript.cpp
    BarrageUI.cpp
    DataManager.cpp
    FixedEventLogMgr.cpp
    InteractiveAdManager.cpp
    NotificationAlertUI.cpp
    OnlineConfigManager.cpp
    PushManager.cpp
    PushSchedule.cpp
    RewardGiftSDK.cpp
    SdkManager.cpp
    SplashAdManager.cpp
    TrackMgr.cpp
)
