# The demo's pictures, drawn by zardemoart into the game folder.
set(DEMO_ART_OUTPUTS ${DEMO_DIR}/System/System.png ${DEMO_DIR}/Title/Title.png ${DEMO_DIR}/GameOver/GameOver.png
  ${DEMO_DIR}/FaceSet/People.png ${DEMO_DIR}/CharSet/Vehicle.png ${DEMO_DIR}/CharSet/Animals.png ${DEMO_DIR}/Music/Title.mid ${DEMO_DIR}/Music/GameOver.mid ${DEMO_DIR}/Sound/Buzzer.wav
  ${DEMO_DIR}/Monster/Slime.png ${DEMO_DIR}/Backdrop/Meadow.png ${DEMO_DIR}/Battle/Slash.png ${DEMO_DIR}/CharSet/Knight.png
  ${DEMO_DIR}/Music/Battle.mid ${DEMO_DIR}/Music/Victory.mid ${DEMO_DIR}/Sound/EnemyDefeated.wav
  ${DEMO_DIR}/Monster/Warden.png ${DEMO_DIR}/Backdrop/CaveBurning.png ${DEMO_DIR}/CharSet/Cave.png ${DEMO_DIR}/Music/Fury.mid ${DEMO_DIR}/Music/Village.mid
  ${DEMO_DIR}/Movie/Sunrise.avi ${DEMO_DIR}/Music/Tavern.mid ${DEMO_DIR}/Sound/Bell.wav
  ${DEMO_DIR}/Picture/StainedGlass.png ${DEMO_DIR}/Battle/Runes.png
  ${DEMO_DIR}/CharSet/Quest.png ${DEMO_DIR}/Picture/Dawn.png)
add_custom_command(
  OUTPUT ${DEMO_ART_OUTPUTS}
  COMMAND zardemoart ${DEMO_DIR}
  DEPENDS zardemoart
  COMMENT "Drawing the demo pictures"
  VERBATIM)
add_custom_target(demo_art DEPENDS ${DEMO_ART_OUTPUTS})
add_dependencies(demo demo_art)
