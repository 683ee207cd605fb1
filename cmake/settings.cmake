# Values the builder may set; they reach the code through src/core/settings.hpp.
set(TOVIX_SUPPORT_ADDR "support@tovix.example" CACHE STRING "Mailbox of the support team")
set(TOVIX_CLOSE_TIMEOUT_MS "60000" CACHE STRING
    "How long one close request may wait for a window that is busy handling it, in milliseconds")

if(NOT TOVIX_CLOSE_TIMEOUT_MS MATCHES "^[0-9]+$")
    message(FATAL_ERROR "TOVIX_CLOSE_TIMEOUT_MS must be a whole number of milliseconds")
endif()

configure_file(${CMAKE_SOURCE_DIR}/src/core/settings.cpp.in ${CMAKE_BINARY_DIR}/generated/settings.cpp @ONLY)
