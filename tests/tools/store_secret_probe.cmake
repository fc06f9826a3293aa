# Prints the store secret a configure with these settings would build with (or stops as it would).
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/StoreSecret.cmake)
corvel_store_secret(secret)
message("secret=${secret}")
