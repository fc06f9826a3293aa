# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    AdMediation.cpp
    Analytics.cpp
    AnalyticsQueue.cpp
    AnalyticsUploader.cpp
    Attribution.cpp
    ReviewFlow.cpp
    SplashNetwork.cpp
)
