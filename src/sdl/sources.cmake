# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    ArtPainter.cpp
    KeptFiles.cpp
    PaintedCache.cpp
    ReplayWindow.cpp
    SdlApp.cpp
    SdlAudio.cpp
    SdlRenderer.cpp
    SoundCache.cpp
    SoundSynth.cpp
    TextRenderer.cpp
)
