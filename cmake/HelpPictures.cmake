# Runs the gallery rows whose pictures "Getting started" shows and copies the
# pictures into BIN/Help/pictures. A row that fails leaves its picture out
# with a warning; the help test reports a picture the topics name but the
# folder lacks.
set(_scratch "${BIN}/help_shots")
set(_target "${BIN}/Help/pictures")
file(REMOVE_RECURSE "${_scratch}")
file(MAKE_DIRECTORY "${_scratch}" "${_target}")
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{RAVLO_SHOTS} "${_scratch}")

# Program, then the test functions (with data tags) to run.
set(_runs
  "tst_gallery_review|startPage|newReviewWizard:tabSelectType|newReviewWizard:tabFinish|reviewWindow:C|partA:Identification C|validationErrors"
  "tst_partbgallery|partB:tsFederal"
  "tst_partcgallery|pages:tsStandard|pages:tsGeneral"
  "tst_dqworksheet|gallery"
  "tst_gallery_reports|reportSelector|ratingExplanationPreview"
  "tst_gallery_exchange|wizardPages:tabBackupType")
set(_pictures TfrmStartPage TwizStartNewReview-tabSelectType TwizStartNewReview-tabFinish
    TfrmMdiReview-C TfrmRevPartA-Identification-C TdlgValidationErrors TfrmPartB-tsFederal
    TfrmRcmd-tsStandard TfrmPartC-tsGeneral TfrmDQWorksheet TdlgReportSelector
    ReportPreview TwizBackupRestore-tabBackupType)

foreach(_run IN LISTS _runs)
  string(REPLACE "|" ";" _args "${_run}")
  list(POP_FRONT _args _program)
  execute_process(COMMAND "${BIN}/${_program}" ${_args} -silent
                  WORKING_DIRECTORY "${_scratch}"
                  RESULT_VARIABLE _result OUTPUT_QUIET ERROR_QUIET)
  if(NOT _result EQUAL 0)
    message(WARNING "${_program} ${_args}: ended with ${_result}; its pictures may be missing")
  endif()
endforeach()

foreach(_p IN LISTS _pictures)
  if(EXISTS "${_scratch}/${_p}.png")
    file(COPY_FILE "${_scratch}/${_p}.png" "${_target}/${_p}.png" ONLY_IF_DIFFERENT)
  else()
    message(WARNING "The help picture ${_p}.png was not made")
  endif()
endforeach()
file(REMOVE_RECURSE "${_scratch}")
file(TOUCH "${STAMP}")
