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
        <source>当前耳机已删除</source>
        <translation>Écouteurs actuels supprimés</translation>
    </message>
    <message>
        <source>当前耳机记录已关闭</source>
        <translation>Enregistrement désactivé pour ces écouteurs</translation>
    </message>
    <message>
        <source>无法读取本机记录</source>
        <translation>Impossible de lire les enregistrements de cet ordinateur</translation>
    </message>
    <message>
        <source>暂时无法保存本机记录</source>
        <translation>Impossible d'enregistrer pour le moment</translation>
    </message>
    <message>
        <source>正在记录 · %@</source>
        <translation>Enregistrement · %@</translation>
    </message>
    <message>
        <source>等待播放 · %@</source>
        <translation>En attente de lecture · %@</translation>
    </message>
    <message>
        <source>等待耳机输出</source>
        <translation>En attente d'une sortie casque</translation>
    </message>
    <message>
        <source>记录已关闭</source>
        <translation>Enregistrement désactivé</translation>
    </message>
    <message>
        <source>记录已暂停</source>
        <translation>Enregistrement en pause</translation>
    </message>
</context>
</TS>
