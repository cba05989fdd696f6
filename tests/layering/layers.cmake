# The layers of the tree, lowest first:
#   vd_layer(<name> FILES <regex of repository-relative paths> TARGETS ... USES <layers>...)
# A file belongs to the first layer whose regex matches it, so a layer that shares a
# folder with the one above it (the editor, the engines) comes first.
set(VD_LAYERS "")
macro(vd_layer name)
  cmake_parse_arguments(L "" "FILES" "TARGETS;USES" ${ARGN})
  list(APPEND VD_LAYERS ${name})
  set(VD_LAYER_FILES_${name} "${L_FILES}")
  set(VD_LAYER_TARGETS_${name} ${L_TARGETS})
  set(VD_LAYER_USES_${name} ${name} ${L_USES})
endmacro()

vd_layer(platform FILES "^platform/" TARGETS vd_platform)
vd_layer(toolkit FILES "^toolkit/" TARGETS vd_toolkit USES platform)
vd_layer(common FILES "^common/" TARGETS vd_common USES toolkit platform)
vd_layer(menu FILES "^menu/" TARGETS vd_menu verdano USES common toolkit platform)
vd_layer(qedit FILES "^interview/qedit[._]" TARGETS vd_qedit USES toolkit platform)
vd_layer(interview_engine FILES "^interview/(answerfile|answers|driver|questions|screentext|verdano2_errors)[.]"
  TARGETS vd_interview_engine USES common toolkit platform)
vd_layer(interview FILES "^interview/" TARGETS vd_interview verdano-interview
  USES interview_engine qedit common toolkit platform)
vd_layer(document_engine FILES "^document/(assembly|docdata|engine|layout|output|printrun)[.]"
  TARGETS vd_document_engine USES common toolkit platform)
vd_layer(document FILES "^document/" TARGETS vd_document verdano-document
  USES document_engine common toolkit platform)
vd_layer(library FILES "^library/" TARGETS vd_library_tool verdano-lib
  USES document_engine interview_engine common toolkit platform)
