# Gives a program its version-information block: qm_version_block writes it
# from the project's version into a generated source that the program compiles,
# which places it in the ELF section ".qm_version".
set(QM_VERSION_BLOCK_DIR ${CMAKE_CURRENT_LIST_DIR})

add_executable(qm_version_block ${QM_VERSION_BLOCK_DIR}/main.cpp)
target_link_libraries(qm_version_block PRIVATE qm_version)

function(qm_add_version_block target description)
  set(QM_BLOCK_PROGRAM ${target})
  set(QM_BLOCK_DESCRIPTION "${description}")
  set(strings ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.txt)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp)
  configure_file(${QM_VERSION_BLOCK_DIR}/version_strings.in ${strings} @ONLY)
  add_custom_command(OUTPUT ${source}
    COMMAND qm_version_block ${strings} ${source}
    DEPENDS qm_version_block ${strings}
    COMMENT "Writing the version block of ${target}")
  target_sources(${target} PRIVATE ${source})
endfunction()
