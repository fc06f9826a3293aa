# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    DebugUI.cpp
    DeletAllPrefs.cpp
    LogWriter.cpp
)
