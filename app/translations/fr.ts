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
        <source>历史接收失败，请在 iPhone 重试</source>
        <translation>La réception de l’historique a échoué. Réessayez sur l’iPhone.</translation>
    </message>
    <message>
        <source>已接收 iPhone 历史</source>
        <translation>Historique de l’iPhone reçu</translation>
    </message>
    <message>
        <source>无法启动局域网接收</source>
        <translation>Impossible de démarrer la réception sur le réseau local</translation>
    </message>
    <message>
        <source>无法清除本机副本</source>
        <translation>Impossible d’effacer la copie locale</translation>
    </message>
    <message>
        <source>正在接收 iPhone 历史…</source>
        <translation>Réception de l’historique de l’iPhone…</translation>
    </message>
    <message>
        <source>等待 iPhone 发送</source>
        <translation>En attente de l’envoi depuis l’iPhone</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>Écouteurs filaires</translation>
    </message>
</context>
</TS>
