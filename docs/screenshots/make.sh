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
echo "{\"cmd\":\"screenshot\",\"file\":\"gym-rest.png\"}"
for i in $(seq 1 30); do echo '{"cmd":"click","path":"Canvas/TapArea"}'; echo '{"cmd":"step","frames":1}'; done
echo '{"cmd":"step","frames":20}'
echo '{"cmd":"click","path":"Canvas/Hud/BtnPowerfull"}'
echo "{\"cmd\":\"advance\",\"seconds\":${COMBO_T:-0.9}}"
echo '{"cmd":"inspect","path":"Player"}'
echo "{\"cmd\":\"screenshot\",\"file\":\"gym-combo.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $D --seed 1 drive --render 2>/dev/null | grep -o 'CurrentState":[0-9]\|"file":"[^"]*"'
{
echo '{"cmd":"advance","seconds":4}'
echo '{"cmd":"click","path":"Canvas/Hud/BtnAtk"}'
echo "{\"cmd\":\"advance\",\"seconds\":${NOTICE_T:-0.5}}"
echo '{"cmd":"inspect","path":"NotiBanner/TxtDes"}'
echo "{\"cmd\":\"screenshot\",\"file\":\"gym-notice.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $D.notice --seed 1 --ad-fill never drive --render 2>/dev/null | grep -o '"text":"[^"]*"\|"file":"[^"]*"'
# The driver writes screenshots into its data folder.
cp $D/gym-rest.png $D/gym-combo.png $D.notice/gym-notice.png $O/
rm -rf $D $D.notice
