# tovix_manifest(PROCESSOR OUT): writes the program's manifest for a build for PROCESSOR (i686 or
# x86_64) to OUT. It names that build's own architecture: a 64-bit program bound to the x86 common
# controls gets the 32-bit comctl32 on a system that has both, and none of its window classes.
# An edit of the template reconfigures the build, and OUT changes only when its text does.
function(tovix_manifest processor out)
    if(processor STREQUAL i686)
        set(TOVIX_MANIFEST_ARCH x86)
    elseif(processor STREQUAL x86_64)
        set(TOVIX_MANIFEST_ARCH amd64)
    else()
        message(FATAL_ERROR "no manifest for the processor ${processor}")
    endif()
    configure_file(${CMAKE_SOURCE_DIR}/src/res/tovix.manifest.in ${out} @ONLY)
endfunction()
