# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    AppIcon.cpp
    ArtRecipes.cpp
    RenderListPoses.cpp
)
