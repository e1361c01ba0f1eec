# Runs packtool over the asset manifest ('member=path' lines) and the effect sources.
# Inputs: PACKTOOL, MANIFEST, EFFECTS (a list of files), OUTPUT.

file(STRINGS "${MANIFEST}" members)
set(arguments)
foreach(member IN LISTS members)
    if(member MATCHES "^[^=]+=.+$")
        list(APPEND arguments "${member}")
    endif()
endforeach()
foreach(effect IN LISTS EFFECTS)
    get_filename_component(name "${effect}" NAME)
    list(APPEND arguments "${name}=${effect}")
endforeach()

# A fixed file time keeps the pack identical from build to build.
set(ENV{SOURCE_DATE_EPOCH} 1700000000)
execute_process(
    COMMAND "${PACKTOOL}" create --marker pack --scramble "${OUTPUT}.tmp" ${arguments}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE "${OUTPUT}.tmp")
    message(FATAL_ERROR "packtool could not write the data pack ${OUTPUT}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
