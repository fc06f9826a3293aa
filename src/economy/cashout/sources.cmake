# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    TiXianCoinUI.cpp
    TiXianConfigMgr.cpp
    TiXianHeaderButtons.cpp
    TiXianLayout.cpp
    TiXianSystem.cpp
    TiXianSystem_TiXian.cpp
    TiXianToggleCtrl.cpp
    KuaiSuTiXianTips.cpp
    CashOutHints.cpp
)
