# Writes OUTPUT, a header naming the build: the commit the sources are at (with "+" when they
# have changes not committed) and the day of the build. Run at every build; the header changes
# only when the build does, so only what includes it is compiled again.
execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse --short HEAD
    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR commit STREQUAL "")
    set(commit "unknown")
else()
    execute_process(COMMAND git -C ${SOURCE_DIR} status --porcelain --untracked-files=no
        OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT changes STREQUAL "")
        string(APPEND commit "+")
    endif()
endif()
string(TIMESTAMP day "%Y-%m-%d" UTC)
file(WRITE ${OUTPUT}.tmp "#pragma once\n#define TELVANTA_BUILD \"${commit} ${day}\"\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
