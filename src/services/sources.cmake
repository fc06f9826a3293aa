# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    AssetFiles.cpp
    CurlWebClient.cpp
    DataFolderLock.cpp
    DeviceUtility.cpp
    GifDecoder.cpp
    KeyValueStore.cpp
    Notifications.cpp
    ObscuredStore.cpp
    Sealing.cpp
    SecretServiceKey.cpp
    ServerDirectory.cpp
    UrlOpener.cpp
    WebClient.cpp
    WrappedInstallKey.cpp
)
