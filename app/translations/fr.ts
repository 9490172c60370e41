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
</context>
</TS>
