# vorna_embed_resource(<target> <file> <producing target>): links <file> into <target>, readable
# through os::embeddedResource(). The target is relinked whenever the file changes.
set(VORNA_OS_DIR ${CMAKE_CURRENT_LIST_DIR})
function(vorna_embed_resource target file producer)
    set(VORNA_RESOURCE_FILE ${file})
    set(assembly ${CMAKE_CURRENT_BINARY_DIR}/${target}_resource.S)
    configure_file(${VORNA_OS_DIR}/EmbeddedResource.S.in ${assembly} @ONLY)
    target_sources(${target} PRIVATE ${assembly} ${VORNA_OS_DIR}/EmbeddedResource.cpp)
    set_source_files_properties(${assembly} PROPERTIES OBJECT_DEPENDS ${file})
    add_dependencies(${target} ${producer})
endfunction()
