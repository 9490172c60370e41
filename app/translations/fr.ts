<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>Suivre le système</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>Moins d’une minute</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>Écouteurs filaires</translation>
    </message>
    <message>
        <source>上次读数，%@</source>
        <translation>Dernière mesure, %@</translation>
    </message>
    <message>
        <source>充电盒</source>
        <translation>Boîtier</translation>
    </message>
    <message>
        <source>右耳</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>实时</source>
        <translation>En direct</translation>
    </message>
    <message>
        <source>左耳</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>每小时</source>
        <translation>Toutes les heures</translation>
    </message>
    <message>
        <source>电量 %@</source>
        <translation>Batterie %@</translation>
    </message>
    <message>
        <source>电量圆环</source>
        <translation>Anneaux de batterie</translation>
    </message>
    <message>
        <source>电量胶囊</source>
        <translation>Capsules de batterie</translation>
    </message>
    <message>
        <source>耳机</source>
        <translation>Écouteurs</translation>
    </message>
    <message>
        <source>耳机电量检测.关闭</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
</context>
</TS>
