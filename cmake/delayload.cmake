# Import libraries that load their DLL at the first call into it instead of at every start:
# for the DLLs that only the mail, SMTP and window-bar code needs. tovix_delay_libs(VAR name...)
# makes lib<name>_delay.a from the toolchain's own import library and sets VAR to their paths.
#
# Each function of such a library has a stub, the code its import slot points at until the first
# call loads the DLL. Code that calls through the slot (a dllimport declaration, as the system
# headers make for Winsock, OLE automation and the common controls) never names the stub, and the
# 32-bit GNU linker drops an import library's stub that nobody names: the slot would hold 0 and the
# first call would jump there. The stubs are made weak definitions, which that rule leaves alone;
# both builds are made the same way.
function(tovix_delay_libs var)
    set(out_dir ${CMAKE_BINARY_DIR}/delaylib)
    file(MAKE_DIRECTORY ${out_dir})
    set(libs)
    foreach(name ${ARGN})
        set(implib ${CMAKE_FIND_ROOT_PATH}/lib/lib${name}.a)
        set(delaylib ${out_dir}/lib${name}_delay.a)
        # Made again when the recipe below changes, not only when the toolchain's library does.
        if(NOT EXISTS ${delaylib} OR ${implib} IS_NEWER_THAN ${delaylib}
           OR ${CMAKE_CURRENT_FUNCTION_LIST_FILE} IS_NEWER_THAN ${delaylib})
            execute_process(COMMAND ${CMAKE_NM} ${implib} OUTPUT_VARIABLE symbols ERROR_QUIET
                            COMMAND_ERROR_IS_FATAL ANY)
            string(REGEX MATCHALL "[0-9a-f]+ I __imp_[^\n]+" imports "${symbols}")
            set(exports)
            foreach(line ${imports})
                string(REGEX REPLACE "^[0-9a-f]+ I __imp_" "" sym "${line}")
                # 32-bit names carry the C underscore; the .def file names them without it.
                if(CMAKE_SIZEOF_VOID_P EQUAL 4)
                    string(REGEX REPLACE "^_" "" sym "${sym}")
                endif()
                list(APPEND exports "${sym}")
            endforeach()
            list(REMOVE_DUPLICATES exports)
            list(JOIN exports "\n" body)
            file(WRITE ${out_dir}/${name}.def "LIBRARY ${name}.dll\nEXPORTS\n${body}\n")
            file(REMOVE ${delaylib})
            execute_process(COMMAND ${CMAKE_DLLTOOL} -k -d ${out_dir}/${name}.def -y ${delaylib}
                                    -D ${name}.dll COMMAND_ERROR_IS_FATAL ANY)
            # The stubs are the global code symbols of the library but its common tail, which the
            # stubs name and so bring into the link: a weak reference would not.
            execute_process(COMMAND ${CMAKE_NM} --defined-only ${delaylib} OUTPUT_VARIABLE symbols
                            ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
            string(REGEX MATCHALL "[0-9a-f]+ T [^\n]+" stubs "${symbols}")
            list(TRANSFORM stubs REPLACE "^[0-9a-f]+ T " "")
            list(FILTER stubs EXCLUDE REGEX "__tailMerge_")
            list(JOIN stubs "\n" body)
            file(WRITE ${out_dir}/${name}.stubs "${body}\n")
            execute_process(COMMAND ${CMAKE_OBJCOPY} --weaken-symbols=${out_dir}/${name}.stubs ${delaylib}
                            COMMAND_ERROR_IS_FATAL ANY)
        endif()
        list(APPEND libs ${delaylib})
    endforeach()
    set(${var} ${libs} PARENT_SCOPE)
endfunction()
