# One compile configuration shared by every Telvanta target.
add_library(telvanta_common_cfg INTERFACE)
target_compile_features(telvanta_common_cfg INTERFACE cxx_std_20)
target_compile_definitions(telvanta_common_cfg INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_USE_QSTRINGBUILDER
    QT_NO_FOREACH
    QT_NO_KEYWORDS
    QT_DISABLE_DEPRECATED_UP_TO=0x060400
)
target_compile_options(telvanta_common_cfg INTERFACE
    -Wall -Wextra -Wold-style-cast -Wnon-virtual-dtor -Wcast-qual -pedantic-errors
    $<$<BOOL:${TELVANTA_WERROR}>:-Werror>
)
# AddressSanitizer and UndefinedBehaviorSanitizer (TELVANTA_SANITIZE): every undefined behaviour
# stops the program, as a memory error does.
if(TELVANTA_SANITIZE)
    target_compile_options(telvanta_common_cfg INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -O1)
    target_link_options(telvanta_common_cfg INTERFACE -fsanitize=address,undefined)
endif()
