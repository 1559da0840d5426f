#!/bin/bash
# Remakes the gym screenshots (540 x 960) with the driver: at rest, in the combo, with the notice.
# usage: docs/screenshots/make.sh build/release/ringforge docs/screenshots
B=$1; O=$2; D=$(mktemp -d)
echo '{"cmd":"setpref","key":"TutorialShow","type":"int","value":1}
{"cmd":"quit"}' | $B --data-dir $D --seed 1 drive --fresh >/dev/null 2>&1
cp -r $D $D.notice
{
echo '{"cmd":"advance","seconds":4}'
echo '{"cmd":"click","path":"Canvas/TapArea"}'
echo '{"cmd":"step","frames":12}'
echo "{\"cmd\":\"screenshot\",\"file\":\"$O/gym-rest.png\"}"
for i in $(seq 1 30); do echo '{"cmd":"click","path":"Canvas/TapArea"}'; echo '{"cmd":"step","frames":1}'; done
echo '{"cmd":"step","frames":20}'
echo '{"cmd":"click","path":"Canvas/Hud/BtnPowerfull"}'
echo "{\"cmd\":\"advance\",\"seconds\":${COMBO_T:-0.9}}"
echo '{"cmd":"inspect","path":"Player"}'
echo "{\"cmd\":\"screenshot\",\"file\":\"$O/gym-combo.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $D --seed 1 drive --render 2>/dev/null | grep -o 'CurrentState":[0-9]\|"file":"[^"]*"'
{
echo '{"cmd":"advance","seconds":4}'
echo '{"cmd":"click","path":"Canvas/Hud/BtnAtk"}'
echo "{\"cmd\":\"advance\",\"seconds\":${NOTICE_T:-0.5}}"
echo '{"cmd":"inspect","path":"NotiBanner/TxtDes"}'
echo "{\"cmd\":\"screenshot\",\"file\":\"$O/gym-notice.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $D.notice --seed 1 --ad-fill never drive --render 2>/dev/null | grep -o '"text":"[^"]*"\|"file":"[^"]*"'
rm -rf $D $D.notice
# The fight (scene 2, level 1): a punch landing, the revive panel, the win panel.
F=$(mktemp -d)
ARM='{"cmd":"advance","seconds":7}
{"cmd":"drag","from":{"path":"Canvas/Hud/MergeDisplay/MergeArea/Slot0/#0"},"to":{"path":"Canvas/Hud/MergeDisplay/MergeArea/Slot1"},"frames":12}
{"cmd":"drag","from":{"path":"Canvas/Hud/MergeDisplay/MergeArea/Slot1/#0"},"to":{"path":"Canvas/Hud/MergeDisplay/WeaponSlot"},"frames":12}'
{
echo "$ARM"
echo '{"cmd":"advance","seconds":0.6}'
echo '{"cmd":"click","path":"Canvas/Hud/FightinArea/BtnPunch"}'
echo "{\"cmd\":\"step\",\"frames\":${PUNCH_FRAMES:-19}}"
echo "{\"cmd\":\"screenshot\",\"file\":\"$O/fight-punch.png\"}"
for i in $(seq 1 12); do echo '{"cmd":"click","path":"Canvas/Hud/FightinArea/BtnPunch"}'; echo '{"cmd":"advance","seconds":0.5}'; done
echo '{"cmd":"advance","seconds":1.5}'
echo '{"cmd":"find","path":"Canvas/WinPanel"}'
echo "{\"cmd\":\"screenshot\",\"file\":\"$O/fight-win.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $F --seed 1 drive --fresh --render 2>/dev/null | grep -o '"file":"[^"]*"\|"name":"WinPanel"'
{
echo "$ARM"
echo '{"cmd":"advance","seconds":16}'
echo '{"cmd":"find","path":"Canvas/RevivePanel"}'
echo "{\"cmd\":\"screenshot\",\"file\":\"$O/fight-revive.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $F.lose --seed 1 drive --fresh --render 2>/dev/null | grep -o '"file":"[^"]*"\|"activeInHierarchy":[a-z]*'
rm -rf $F $F.lose
