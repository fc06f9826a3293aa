# This folder's sources, listed by hand.
set(FOLDER_SOURCES
    AssetTable.cpp
    BezierCurveCalc.cpp
    Come_up.cpp
    CurrencyDisplay.cpp
    Decimal.cpp
    ImageConfig.cpp
    LightRotate.cpp
    LocalizationImage.cpp
    M_EventManager.cpp
    MoneyFormat.cpp
    Node.cpp
    SceneComponents.cpp
    SceneTreeUtils.cpp
    TsvParser.cpp
    WindowTransition.cpp
)
