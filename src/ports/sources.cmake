# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    Feedback.cpp
    Port.cpp
    RewardedVideo.cpp
    RoundEvents.cpp
)
