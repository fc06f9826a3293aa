# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    AppOptions.cpp
    EngineAutomation.cpp
    main.cpp
)
