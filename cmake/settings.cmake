# Values the builder may set; they reach the code through src/core/settings.hpp.
set(TOVIX_SUPPORT_ADDR "support@tovix.example" CACHE STRING "Mailbox of the support team")
set(TOVIX_PLACEHOLDER_SENDER "mailer@mail.example" CACHE STRING
    "Sender address of a mailer setup that names none (never a real mailbox)")
set(TOVIX_CLOSE_TIMEOUT_MS "60000" CACHE STRING
    "How long one close request may wait for a window that is busy handling it, in milliseconds")
set(TOVIX_SCRAMBLER_KEY "3C24F8F5BA5B2BCE3E8DC84A4152BDE78B7B1776" CACHE STRING
    "Key of the text scrambler (message file lines, stored mail password): 20 bytes as 40 hex digits")
set(TOVIX_SMTP_STEP_TIMEOUT_MS "120000" CACHE STRING
    "How long one step of an SMTP dialogue waits for the server before it fails, in milliseconds")
set(TOVIX_SMTP_CLIENT_NAME "tovix.localdomain" CACHE STRING
    "Host name the SMTP client gives in EHLO/HELO when its caller sets none, or sets one that is no host name and the connection's own address cannot be read")

foreach(v TOVIX_CLOSE_TIMEOUT_MS TOVIX_SMTP_STEP_TIMEOUT_MS)
    if(NOT ${v} MATCHES "^[0-9]+$")
        message(FATAL_ERROR "${v} must be a whole number of milliseconds")
    endif()
endforeach()
# Labels of letters, digits and inner hyphens, joined by dots: a name every server takes.
set(tovix_host_label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
if(NOT TOVIX_SMTP_CLIENT_NAME MATCHES "^${tovix_host_label}(\\.${tovix_host_label})*$")
    message(FATAL_ERROR "TOVIX_SMTP_CLIENT_NAME must be a host name (letters, digits, dots, hyphens)")
endif()


# The value itself stays out of the messages: it may be a near miss of the real key.
string(LENGTH "${TOVIX_SCRAMBLER_KEY}" tovix_key_len)
if(NOT tovix_key_len EQUAL 40)
    message(FATAL_ERROR "TOVIX_SCRAMBLER_KEY must be 40 hexadecimal digits (20 bytes); "
        "the value given has ${tovix_key_len} characters")
elseif(NOT TOVIX_SCRAMBLER_KEY MATCHES "^[0-9A-Fa-f]+$")
    message(FATAL_ERROR "TOVIX_SCRAMBLER_KEY must be 40 hexadecimal digits (20 bytes); "
        "the value given holds a character other than 0-9, A-F and a-f")
endif()
# The key's bytes as a C initializer list: 0x3C,0x24,...
string(REGEX REPLACE "([0-9A-Fa-f][0-9A-Fa-f])" "0x\\1," TOVIX_SCRAMBLER_KEY_BYTES "${TOVIX_SCRAMBLER_KEY}")
string(REGEX REPLACE ",$" "" TOVIX_SCRAMBLER_KEY_BYTES "${TOVIX_SCRAMBLER_KEY_BYTES}")

# The mail side's choices.
set(TOVIX_WEBMAIL_DOMAINS "gmail.com" CACHE STRING
    "Web-mail provider domains (comma-separated) whose server needs authentication and SSL")
set(TOVIX_ADDRESS_PLACEHOLDER_WORD "example" CACHE STRING
    "Domain word put after the @ of a typed address that has none (one word, no dot)")
set(TOVIX_CLIENT_SUFFIX ".localdomain" CACHE STRING
    "Suffix of the computer's name in the SMTP greeting (a reserved name, never a real domain)")
set(TOVIX_PROBE_TIMEOUT_S "60" CACHE STRING "Longest wait of the address probe's SMTP dialogue, in seconds")
if(NOT TOVIX_PROBE_TIMEOUT_S MATCHES "^[0-9]+$")
    message(FATAL_ERROR "TOVIX_PROBE_TIMEOUT_S must be a whole number of seconds")
endif()
if(TOVIX_ADDRESS_PLACEHOLDER_WORD MATCHES "[. @]")
    message(FATAL_ERROR "TOVIX_ADDRESS_PLACEHOLDER_WORD must be one word without a dot")
endif()

configure_file(${CMAKE_SOURCE_DIR}/src/core/settings.cpp.in ${CMAKE_BINARY_DIR}/generated/settings.cpp @ONLY)
