# Sanitized builds only: every executable of the project gets scripts/sanitize/
# KeepLibrariesMapped.c, so the libraries the GL stack unloads stay mapped until LeakSanitizer
# reports at exit and its suppressions can name them (see that file).
function(vorna_keep_libraries_mapped dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/scripts/sanitize/KeepLibrariesMapped.c)
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        vorna_keep_libraries_mapped(${subdir})
    endforeach()
endfunction()
