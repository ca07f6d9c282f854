# The interface font as the web build ships it: Debian's DejaVu Sans cut down, when fonttools is there, to
# Latin-1 text, the signs the screens draw (the level stars and tick) and every character of the string
# tables (tools/lang/glyphs.py collects them; the build fails if the cut font still lacks one), whole
# otherwise. Its hinting goes too (half of what is left): the engine rasterises glyphs itself and never runs
# a font's hinting instructions. The text fit test measures with the same file, so a letter the cut leaves
# out is a missing glyph there.
set(VITRAK_FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(VITRAK_FONT_UNICODES "U+0020-007E,U+00A0-00FF,U+2013-2014,U+2018-201F,U+2026,U+20AC,U+2605,U+2713,U+FFFD")
file(GLOB VITRAK_STRING_TABLES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/lang/*)
find_program(VITRAK_PYFTSUBSET pyftsubset)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Adds the rule that makes `output` (a path of the build tree).
function(vitrak_interface_font output)
  get_filename_component(dir ${output} DIRECTORY)
  get_filename_component(name ${output} NAME_WE)
  # Beside the caller's build files, not in the font's folder (the web build ships that folder whole).
  set(characters ${CMAKE_CURRENT_BINARY_DIR}/${name}-characters.txt)
  set(glyphs ${PROJECT_SOURCE_DIR}/tools/lang/glyphs.py)
  if(VITRAK_PYFTSUBSET)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${Python3_EXECUTABLE} ${glyphs} --root ${PROJECT_SOURCE_DIR} --text-file ${characters}
      COMMAND ${VITRAK_PYFTSUBSET} ${VITRAK_FONT_SOURCE} "--unicodes=${VITRAK_FONT_UNICODES}" --text-file=${characters} --no-hinting --output-file=${output}
      COMMAND ${Python3_EXECUTABLE} ${glyphs} --root ${PROJECT_SOURCE_DIR} --check ${output}
      DEPENDS ${VITRAK_FONT_SOURCE} ${VITRAK_STRING_TABLES} ${glyphs} VERBATIM)
  else()
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy ${VITRAK_FONT_SOURCE} ${output} DEPENDS ${VITRAK_FONT_SOURCE} VERBATIM)
  endif()
endfunction()
