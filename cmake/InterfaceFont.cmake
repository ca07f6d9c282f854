# The interface font as the web build ships it: Debian's DejaVu Sans cut down to the code points below
# when fonttools is there (a tenth of the download), whole otherwise. Its hinting goes too (half of what is
# left): the engine rasterises glyphs itself and never runs a font's hinting instructions. The text fit
# test measures with the same file, so a letter the cut leaves out is a missing glyph there.
set(VITRAK_FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
# Latin-1 with the letters of Latin Extended-A that Polish, Turkish and French use, Russian's Cyrillic, and the
# level stars and tick. A language with other letters adds them here (the text fit test names the missing).
set(VITRAK_FONT_UNICODES "U+0020-007E,U+00A0-00FF,U+0104-0107,U+0118-0119,U+011E-011F,U+0130-0131,U+0141-0144,U+0152-0153,U+015A-015B,U+015E-015F,U+0178-017C,U+0401,U+0410-044F,U+0451,U+2013-2014,U+2018-201F,U+2026,U+20AC,U+2605,U+2713,U+FFFD")
find_program(VITRAK_PYFTSUBSET pyftsubset)

# Adds the rule that makes `output` (a path of the build tree).
function(vitrak_interface_font output)
  get_filename_component(dir ${output} DIRECTORY)
  if(VITRAK_PYFTSUBSET)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${VITRAK_PYFTSUBSET} ${VITRAK_FONT_SOURCE} "--unicodes=${VITRAK_FONT_UNICODES}" --no-hinting --output-file=${output}
      DEPENDS ${VITRAK_FONT_SOURCE} VERBATIM)
  else()
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy ${VITRAK_FONT_SOURCE} ${output} DEPENDS ${VITRAK_FONT_SOURCE} VERBATIM)
  endif()
endfunction()
